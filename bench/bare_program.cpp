// The floor of a run that opens no window: a C++ program that prints one line and ends.
#include <cstdio>

int main() { return std::puts("bare") < 0; }
