int total;
int f(int p) { static int kept; static int twice(int p) { return p * 2 + kept + total; }
 kept = p; total = total + 1; return twice(p + 1); }
