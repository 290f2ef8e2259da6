// Sets $HOME for the length of a test, or takes it away, and puts back what
// was there before, so that the tests of "~/" see the home folder they mean.
#ifndef ZEPHON_TESTS_SUPPORT_HOME_VARIABLE_H_
#define ZEPHON_TESTS_SUPPORT_HOME_VARIABLE_H_

#include <cstdlib>
#include <optional>
#include <string>

namespace zephon {

class HomeVariable {
 public:
  // nullptr takes HOME away.
  explicit HomeVariable(const char* value) {
    if (const char* home = std::getenv("HOME")) saved_ = home;
    Set(value);
  }
  ~HomeVariable() { Set(saved_ ? saved_->c_str() : nullptr); }
  HomeVariable(const HomeVariable&) = delete;
  HomeVariable& operator=(const HomeVariable&) = delete;

  static void Set(const char* value) {
    if (value != nullptr) {
      setenv("HOME", value, 1);
    } else {
      unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace zephon

#endif  // ZEPHON_TESTS_SUPPORT_HOME_VARIABLE_H_
