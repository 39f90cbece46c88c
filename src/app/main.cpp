/*
 * Installs the crash handler and the baked navigation meshes first, then parses the arguments; a
 * parse error prints the usage text and returns 2, otherwise app::Run gives the exit code.
 */
#include <string>
#include <vector>

#include <iostream>

#include "app/BakedNavMeshes.h"
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "platform/diagnostics/CrashHandler.h"

int main(int argc, char** argv) {
  platform::InstallCrashHandler();
  platform::NavMesh::UseBaked(app::BakedNavMeshes());
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "skorrin: " << parsed.error << '\n' << app::UsageText();
    return 2;
  }
  return app::Run(parsed.line);
}
