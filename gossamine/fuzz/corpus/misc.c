#include "missing.so"
#include <libm.so>
int x = 3 ? 4 : 5, y = sizeof(int) * 2;
unsigned char u = 300;
float f = 1e40;
int main() { char s[] = "tab\there"; return x + y + u + s[3] + (f > 0); }
