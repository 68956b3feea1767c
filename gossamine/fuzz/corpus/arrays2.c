double m[3][4];
int t[] = {1, 2, 3, 4, 5};
char names[2][6] = {"ab", "cdefg"};
int sum(int a[], int n) { int i; int s; s = 0; for (i = 0; i < n; i++) s += a[i]; return s; }
double main() { int k; for (k = 0; k < 12; k++) m[k / 4][k - k / 4 * 4] = k * 0.5; return sum(t, 5) + m[2][3] + names[1][2]; }
