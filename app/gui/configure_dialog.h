// The Configure dialog: the simulator, route and train folders, saved with "&Save".
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zendrik {

struct AppContext;

class ConfigureDialog : public QDialog {
  public:
    ConfigureDialog(AppContext& context, QWidget* parent);

    QLineEdit* folderField(int id) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void reject() override;

  private:
    AppContext& context_;
    QLineEdit* simulator_ = nullptr;
    QLineEdit* routes_ = nullptr;
    QLineEdit* trains_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace zendrik
