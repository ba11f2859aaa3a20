#include "cli/cli_support.h"
#include "cli/commands.h"

namespace kora::cli {

int RunRemote(const QStringList&) {
  throw UsageError("not available yet");
}

}  // namespace kora::cli
