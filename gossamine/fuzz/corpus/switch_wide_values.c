int f(double s) { int y; y = 0;
 switch (s) { case 3000000000: y = 1; break; case -3000000000: y = 2; break; case 1: y = 3; case 4294967298.5: y += 4; }
 return y; }
int g(int x) { switch (x + 4294967296) { case 2147483647: return 1; case -2147483648: return 2; case 7: return 3; } return 0; }
