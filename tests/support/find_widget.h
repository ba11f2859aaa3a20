// The named control of a window or dialog, for tests that work its controls
// as a user would; a missing control fails the test.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

namespace kora::test {

template <typename T>
T* Find(const QObject& parent, const char* name) {
  T* widget = parent.findChild<T*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::logic_error(std::string("no control named ") + name);
  return widget;
}

template <typename T>
T* Find(const QObject* parent, const char* name) {
  return Find<T>(*parent, name);
}

template <typename T, typename Owner>
T* Find(const std::unique_ptr<Owner>& parent, const char* name) {
  return Find<T>(*parent, name);
}

}  // namespace kora::test
