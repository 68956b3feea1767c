int g(int x) { int z; z = 0;
 switch (x) { case 1: while (0) z = 9; case 2: z += 7; break; default: z = -1; case 3: if (z) z = 3; }
 return z; }
int h(int x) { int z; z = 0; switch (x) case 5: ; switch (x) { case 0: z = 1; case 5: z += 2; } return z; }
