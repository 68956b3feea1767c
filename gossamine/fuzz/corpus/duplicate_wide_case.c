int g(int x) { switch (x) { case 3000000000: ; case -1294967296: ; } return 0; }
