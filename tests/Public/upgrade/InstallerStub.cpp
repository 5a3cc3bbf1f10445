// Stands in for an installer package in the upgrade tests: writes its arguments, one per
// line, to "installer-ran.txt" beside itself, so a test sees exactly what was started.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const std::string self = argv[0];
  const std::string folder = self.substr(0, self.rfind('/') + 1);
  std::ofstream marker(folder + "installer-ran.txt", std::ios::app);
  for (int i = 1; i < argc; ++i) marker << argv[i] << '\n';
  return 0;
}
