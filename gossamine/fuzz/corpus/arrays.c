char s[] = "abc";
int a[3][2] = {{1,2},{3,4},{5,6}};
int main() { int i; int t; t = 0; for (i = 0; i < 3; i++) t += a[i][1]; switch (t) { case 12: t = 1; break; default: t = 2; } return t + s[1]; }
