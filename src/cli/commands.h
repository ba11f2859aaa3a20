// The kora commands. Each takes the arguments after its name and returns the
// exit status; a UsageError thrown from one exits with 2.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace kora::cli {

int RunExport(const QStringList& arguments);
int RunImport(const QStringList& arguments);
int RunImage(const QStringList& arguments);
int RunInfo(const QStringList& arguments);
int RunDiff(const QStringList& arguments);
int RunWrite(const QStringList& arguments);
int RunRead(const QStringList& arguments);
int RunVerify(const QStringList& arguments);
int RunDeploy(const QStringList& arguments);
int RunRemote(const QStringList& arguments);
int RunReport(const QStringList& arguments);
int RunMatch(const QStringList& arguments);
int RunCheck(const QStringList& arguments);
int RunDissector(const QStringList& arguments);

// The application for kora report: a GUI one, offscreen unless told otherwise.
std::unique_ptr<QCoreApplication> MakeGuiApplication(int& argc, char** argv);

}  // namespace kora::cli
