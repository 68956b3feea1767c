int f(int x) { int t; int k; int q; t = 0;
 for (k = 0; k < 10; k++) { q = k / 4; q = k - q * 4;
  switch (q) { case 0: t += 1; case 1: t += 2; break; case 2: if (k > x) continue; t -= 1; break; default: t *= 2; }
  while (t > 100) { t = t / 2; if (t == 7) break; }
  do { t++; } while (t < k);
  if (t == x) return t; else if (t > 1000) break; else t = t + (k ? 1 : 0), t--;
 }
 return t ? t : -1; }
int g(int x) { static int calls; calls++; return x > 0 ? g(x - 1) + calls : hint(calls); }
