/*
 * Parses the arguments and starts the run; bad usage prints the error with the help text and exits
 * with 2.
 */
#include <string>
#include <vector>

#include <iostream>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "skorrin: " << parsed.error << '\n' << app::UsageText();
    return 2;
  }
  return app::Run(parsed.line);
}
