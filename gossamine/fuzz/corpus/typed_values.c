char c; unsigned char uc; short s; unsigned short us; int i; unsigned int ui; float fl; double d;
int f(int x) { c = x * 100; uc = -x; s = x * 70000; us = -1; i = x / 3; ui = -x; fl = x / 7.0; d = fl * 2;
 c++; --uc; s += 3; us -= 2; i *= 5; ui /= 2; fl++; d--;
 return c + uc + s + us + i + ui + fl + d + sizeof(c) + sizeof(d) + sizeof(short) + sizeof(unsigned char); }
double g(double y) { float t; t = y; return t == y ? 1 : (t < y ? 2 : 3); }
