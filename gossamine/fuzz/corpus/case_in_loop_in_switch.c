int f(int x) { int y; int z; y = 1; z = 0;
 switch (x) while (y) { z = 1 + 1; case 1: z = 5; y = 0; }
 return z; }
