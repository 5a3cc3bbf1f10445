#pragma once

#include <QString>
#include <QTimer>
#include <string>

namespace support {

// Answers the next file or folder chooser that opens as the modal window: notes its title
// and the folder it opened at, then picks the folder given, or cancels where none is given.
// Arm it right before the code that opens the chooser. GUI thread.
class NextFileChooser {
 public:
  explicit NextFileChooser(std::string pick = {});

  void Arm() { poll_.start(); }
  const QString& Title() const { return title_; }
  const QString& Start() const { return start_; }

 private:
  void Answer();

  std::string pick_;
  QString title_;
  QString start_;
  QTimer poll_;
};

}  // namespace support
