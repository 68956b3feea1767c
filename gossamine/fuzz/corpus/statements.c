static int n = 3;
double d;
int f() { static int k; k++; do { n--; if (n == 1) continue; } while (n > 0); return k ? n : -1; }
void g() { d = 1.5 * 2 - (3 / 4.0); d = d > 1 ? d : -d; }
