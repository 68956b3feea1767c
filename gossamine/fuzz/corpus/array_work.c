int grid[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
double w[] = {0.5, 1.5, 2.5};
char name[2][6] = {"ab", "cde"};
int sum(int a[], int n) { int k; int t; t = 0; for (k = 0; k < n; k++) t += a[k]; return t; }
int rows(int m[3][4], int r) { return m[r][0] + m[r][3]; }
int f(int x) { int local[5] = {5, 4, 3, 2, 1}; int k; int j; int r;
 r = x / 3; r = x - r * 3; if (r < 0) r = -r;
 for (k = 0; k < 3; k++) for (j = 0; j < 4; j++) { grid[k][j] += local[j + 1]; if (j == x) break; }
 local[r]++; --local[0]; local[1] *= 2;
 return sum(local, 5) + rows(grid, r) + w[r] + name[1][r] + htext(name[1]) + hfirst(grid[1]); }
