#include <string>
#include <vector>

#include <iostream>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "platform/diagnostics/CrashHandler.h"

int main(int argc, char** argv) {
  platform::InstallCrashHandler();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "skorrin: " << parsed.error << '\n' << app::UsageText();
    return 2;
  }
  return app::Run(parsed.line);
}
