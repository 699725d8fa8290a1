#pragma once

#include "form/TForm1.h"
#include "tests/support/FakeFormView.h"
#include "tests/support/SampleHost.h"

#include <memory>
#include <vector>

namespace formtest {

using testsupport::MessageKind;
using testsupport::ShownMessage;

// The window's behaviour over the sample host, with a fake view.
struct FormSession : testsupport::SampleHost {
  testsupport::FakeFormView view;
  std::unique_ptr<forms::TForm1> form;

  // Creating the window runs its start-up against the host as configured so far.
  forms::TForm1& open() {
    form = std::make_unique<forms::TForm1>(view, state, recorder);
    form->handle(&forms::TForm1::FormCreate);
    return *form;
  }

  // The user switches to another program and back.
  void switchBack() {
    form->activationChanged(false);
    form->activationChanged(true);
  }

  const std::vector<ShownMessage>& shown() const { return view.messages.shown; }
};

}  // namespace formtest
