#include "cli/cli_support.h"
#include "cli/commands.h"

namespace kora::cli {

int RunReport(const QStringList&) {
  throw UsageError("not available yet");
}

}  // namespace kora::cli
