// The zenthos executable: play in a window, run headless, or one of the subcommands.
#include <cstdio>

int main() { std::puts("zenthos: core in progress"); return 0; }
