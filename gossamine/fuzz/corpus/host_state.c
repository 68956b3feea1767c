double acc;
int step(int n) { vint = vint + n; vdouble = vdouble + 0.5; vbyte = vbyte + 200; return vint; }
int f(int x) { int k; for (k = 0; k < 3; k++) acc = acc + step(k) + hdouble(acc, k) + hchar(k - 1) + hfloat(acc, -k);
 hvoid(); return vint + vbyte + (acc > 0) + hagain(9); }
