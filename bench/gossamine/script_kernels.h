// Script kernels the engine's benchmarks time: each is a script of its own
// (the sieve's flags and the three matrices do not fit one program's
// 256000-byte arena together) whose function of the kernel's name takes
// the kernel's argument.
#ifndef BENCH_GOSSAMINE_SCRIPT_KERNELS_H
#define BENCH_GOSSAMINE_SCRIPT_KERNELS_H

struct ScriptKernel {
  const char* name;
  const char* source;
  int argument;
};

// Recursion: calls and returns.
constexpr ScriptKernel kFibKernel = {"fib", R"(int fib(int n)
{
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}
)",
                                     27};

// A loop over int locals.
constexpr ScriptKernel kCountKernel = {"count", R"(int count()
{
  int i;
  int c;
  c = 0;
  for (i = 0; i < 10000000; i++) c = c + 1;
  return c;
}
)",
                                       0};

// Double arithmetic in a loop.
constexpr ScriptKernel kDoubleSumKernel = {"dsum", R"(double dsum()
{
  int i;
  double s;
  s = 0;
  for (i = 0; i < 10000000; i++) s = s + i * 0.5;
  return s;
}
)",
                                           0};

// A small function called in a loop.
constexpr ScriptKernel kCallsKernel = {"calls", R"(double step(double x, int k)
{
  return x + k;
}

double calls()
{
  int i;
  double s;
  s = 0;
  for (i = 0; i < 3000000; i++) s = step(s, i);
  return s;
}
)",
                                       0};

// Stores into a global char array.
constexpr ScriptKernel kSieveKernel = {"sieve", R"(char flags[200000];

int sieve()
{
  int i;
  int j;
  int n;
  n = 0;
  for (i = 0; i < 200000; i++) flags[i] = 1;
  for (i = 2; i < 200000; i++)
    if (flags[i]) {
      n++;
      for (j = i + i; j < 200000; j = j + i) flags[j] = 0;
    }
  return n;
}
)",
                                       0};

// Two-dimensional global double arrays.
constexpr ScriptKernel kMatmulKernel = {"matmul", R"(double a[50][50];
double b[50][50];
double m[50][50];

double matmul()
{
  int i;
  int j;
  int k;
  double s;
  for (i = 0; i < 50; i++)
    for (j = 0; j < 50; j++) {
      a[i][j] = i + j;
      b[i][j] = i - j;
    }
  for (i = 0; i < 50; i++)
    for (j = 0; j < 50; j++) {
      s = 0;
      for (k = 0; k < 50; k++) s = s + a[i][k] * b[k][j];
      m[i][j] = s;
    }
  return m[10][20];
}
)",
                                        0};

// Counts bytes through array parameters: an element indexes another.
constexpr ScriptKernel kHistogramKernel = {"histogram", R"(unsigned char data[60000];
int counts[256];

int tally(unsigned char d[], int c[], int n)
{
  int i;
  for (i = 0; i < n; i++) c[d[i]]++;
  return c[0];
}

int histogram()
{
  int i;
  int r;
  int round;
  r = 1;
  for (i = 0; i < 60000; i++) {
    r = r * 69069 + 1;
    data[i] = r / 16777216;
  }
  for (i = 0; i < 256; i++) counts[i] = 0;
  for (round = 0; round < 20; round++) tally(data, counts, 60000);
  return counts[100];
}
)",
                                           0};

// Compares and swaps neighbours of a global int array.
constexpr ScriptKernel kBubbleSortKernel = {"bubble", R"(int a[2000];

int bubble()
{
  int i;
  int j;
  int t;
  int r;
  r = 7;
  for (i = 0; i < 2000; i++) {
    r = r * 69069 + 1;
    a[i] = r / 65536;
  }
  for (i = 0; i < 1999; i++)
    for (j = 0; j < 1999 - i; j++)
      if (a[j] > a[j + 1]) {
        t = a[j];
        a[j] = a[j + 1];
        a[j + 1] = t;
      }
  return a[1000];
}
)",
                                            0};

// Follows links held in an array, through array parameters: each step's
// index is the element read before.
constexpr ScriptKernel kLinkedListKernel = {"list", R"(int link[20000];
int value[20000];

int walk(int next[], int v[], int first)
{
  int p;
  int s;
  s = 0;
  p = first;
  while (p >= 0) {
    s = s + v[p];
    p = next[p];
  }
  return s;
}

double list()
{
  int i;
  int round;
  double total;
  for (i = 0; i < 20000; i++) {
    value[i] = i;
    link[i] = i + 7919;
    if (link[i] >= 20000) link[i] = link[i] - 20000;
  }
  link[20000 - 7919] = -1;
  total = 0;
  for (round = 0; round < 50; round++) total = total + walk(link, value, 0);
  return total;
}
)",
                                            0};

#endif
