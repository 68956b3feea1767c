int a; int b; int v[2];
int g(int c) { (a) = c; c ? (a = 4) : (b = 5); v[c ? 0 : 1] = (a, b); return a * 10 + b + v[0]; }
