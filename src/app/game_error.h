// The error that ends an event handler and is shown in the platform's error box (a missing sound file,
// a malformed skin.ini): the program goes on without the rest of that handler.
#pragma once
#include <stdexcept>
#include <string>

class EGameError : public std::runtime_error {
public:
  explicit EGameError(const std::string& what) : std::runtime_error(what) {}
};
