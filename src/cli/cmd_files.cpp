#include "cli/cli_support.h"
#include "cli/commands.h"

namespace kora::cli {

int RunExport(const QStringList&) {
  throw UsageError("not available yet");
}
int RunImport(const QStringList&) {
  throw UsageError("not available yet");
}
int RunImage(const QStringList&) {
  throw UsageError("not available yet");
}
int RunInfo(const QStringList&) {
  throw UsageError("not available yet");
}
int RunDiff(const QStringList&) {
  throw UsageError("not available yet");
}

}  // namespace kora::cli
