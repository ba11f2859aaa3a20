// What the kora commands share beyond their declarations (command_line.h).
#pragma once

#include <QCoreApplication>
#include <memory>

namespace kora::cli {

// The application for kora report: a GUI one, offscreen unless told otherwise.
std::unique_ptr<QCoreApplication> MakeGuiApplication(int& argc, char** argv);

}  // namespace kora::cli
