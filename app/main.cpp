// main.cpp -- the game's entry: a placeholder until the shell's start-up sequence lands.
int main() { return 0; }
