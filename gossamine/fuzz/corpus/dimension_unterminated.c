int b[3];
int f(int a[sizeof("abc