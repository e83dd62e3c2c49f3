// The Starting options dialog: the check boxes, the four radio groups, the path chance and
// custom time fields, the signal system list with its "Info ->" button, and the four buttons
// that end it. It mirrors a StartOptionsForm; the rules live in the shell.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <map>

#include "shell/run_sequence.h"
#include "shell/start_options_form.h"

class QAbstractButton;

namespace zendrik {

struct AppContext;

class StartOptionsDialog : public QDialog {
  public:
    StartOptionsDialog(AppContext& context, QWidget* parent);
    // Shows the dialog modally; the action of the button that ended it.
    StartAction run();

    // The controls by id, for the tests.
    QAbstractButton* button(int id) const;
    QLineEdit* pathChanceField() const { return pathChance_; }
    QLineEdit* customTimeField() const { return customTime_; }
    QComboBox* signalSystemList() const { return signalSystems_; }

  protected:
    void reject() override;

  private:
    StartOptionsForm currentForm() const;
    // The buttons that confirm are enabled only while the fields hold valid values.
    void updateActions();
    void finish(StartAction action);

    AppContext& context_;
    StartOptionsForm form_;
    std::map<int, QAbstractButton*> buttons_;
    QLineEdit* pathChance_ = nullptr;
    QLineEdit* customTime_ = nullptr;
    QComboBox* signalSystems_ = nullptr;
};

}  // namespace zendrik
