// The status line: a wrapped label that assistive tools see as a status bar
// named by the text it shows, so that a new text is announced as its new
// name.
#pragma once

#include "wrapped_label.h"

class StatusLine : public WrappedLabel {
  public:
    explicit StatusLine(QWidget* parent) : WrappedLabel(QString(), parent) {}
};
