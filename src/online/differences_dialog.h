// The differences a compare found, as a list the user can read and copy.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace kora {

// Modal over owner; heading says what was compared with what.
void ShowDifferences(QWidget* owner, const std::string& title, const std::string& heading,
                     const std::vector<std::string>& differences);

}  // namespace kora
