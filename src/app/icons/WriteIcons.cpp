// Writes the game's icon as PNG files for the install: one per size, in the
// freedesktop icon theme layout (OUT/hicolor/NxN/apps/NAME.png).
//   skorrin_icons OUT NAME SIZE...

#include <filesystem>
#include <iostream>
#include <string>

#include "content/AppIcon.h"
#include "platform/core/Strings.h"
#include "platform/render/Screenshot.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: skorrin_icons OUT NAME SIZE...\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const auto size = platform::ParseInt(argv[i]);
    if (!size || *size < 16 || *size > 1024) {
      std::cerr << "skorrin_icons: a size is 16 to 1024 pixels, not " << argv[i] << '\n';
      return 2;
    }
    const std::string edge = std::to_string(*size);
    const std::filesystem::path dir = out / "hicolor" / (edge + "x" + edge) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!platform::WritePng(content::DrawAppIcon(static_cast<int>(*size)), (dir / (name + ".png")).string())) return 1;
  }
  return 0;
}
