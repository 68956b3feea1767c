int row[4] = {1, 2, 3, 4};
char text[] = "hello";
int again(int n) { if (n > 0) return hagain(8) + n; return 0; }
int f(int x) { hvoid(); vint = hint(x); vdouble = hdouble(2.5, x); vbyte = hchar(x);
 return hfirst(row) + htext(text) + hfloat(1.5, x) + again(x); }
