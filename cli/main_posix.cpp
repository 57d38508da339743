#include "cli/program.h"

#ifdef KERBWISE_CLI_STATIC
#include <nss.h>
#endif

namespace kerbwise {

void PrepareProcess() {
#ifdef KERBWISE_CLI_STATIC
  // Linked statically, the C library cannot load the system's modules for looking up users (it
  // crashes in the attempt), so a name comes from /etc/passwd or a user is named by number.
  __nss_configure_lookup("passwd", "files");
#endif
}

// The arguments are the bytes the system gave, as its paths are.
std::filesystem::path PathOfArgument(const std::string& argument) { return argument; }

}  // namespace kerbwise

int main(int argc, char** argv) { return kerbwise::ProgramMain(argc, argv); }
