/*
 * Passes the arguments after the program name to app::Main and returns its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::Main(args, std::cout, std::cerr);
}
