// main.cpp -- zubravel-sim: the headless simulator's entry.
#include "tools/zubravel-sim/run.h"

int main(int argc, char** argv) { return SimMain(argc, argv); }
