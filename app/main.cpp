#include <cstdio>
int main() { std::puts("brightfold"); return 0; }
