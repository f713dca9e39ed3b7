// run.h -- the simulator's whole run from its command line, for main.cpp and the tests.
#pragma once

// Parses the options, plays the levels and prints their JSON lines; returns the exit status.
int SimMain(int argc, char** argv);
