int a; int b; int v[2];
int f(int c) { (a, b) = 7; (c ? a : b) = 5; (a, b)++; ++(c ? a : b); (c ? v[0] : v[1])--; return a; }
