int depth(int n) { if (n <= 0) return 0; return 1 + depth(n - 1); }
int main() { int c; c = 0; while (c < 100) { c++; if (c == 50) break; } do c--; while (c > 10); switch (c - c / 3 * 3) { case 0: return depth(c); default: return -c; } }
