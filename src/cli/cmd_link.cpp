#include "cli/cli_support.h"
#include "cli/commands.h"

namespace kora::cli {

int RunWrite(const QStringList&) {
  throw UsageError("not available yet");
}
int RunRead(const QStringList&) {
  throw UsageError("not available yet");
}

}  // namespace kora::cli
