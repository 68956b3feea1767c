int g();
int f(int p) { int loc; int arr[3]; static int kept;
 static int g() { return loc + p + arr[1] + kept; }
 loc = 4; kept = p; return g(); }
int h(int x) { return g(); }
