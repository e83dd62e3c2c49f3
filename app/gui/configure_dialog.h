// The Configure dialog: the simulator, route and train folders (each with Browse…, the
// platform's folder picker), the program that starts the simulator, saved with "&Save".
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <vector>

namespace zendrik {

struct AppContext;

class ConfigureDialog : public QDialog {
  public:
    ConfigureDialog(AppContext& context, QWidget* parent);

    QLineEdit* folderField(int id) const;
    QLineEdit* launcherField() const { return launcher_; }
    // The Browse… buttons of the simulator, route and train folders, in that order.
    const std::vector<QPushButton*>& browseButtons() const { return browseButtons_; }
    // How Browse… asks for a folder (the platform's picker unless a test puts another in).
    using FolderPicker = std::function<QString(QWidget*, const QString&, const QString&)>;
    void setFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void reject() override;

  private:
    AppContext& context_;
    QLineEdit* simulator_ = nullptr;
    QLineEdit* routes_ = nullptr;
    QLineEdit* trains_ = nullptr;
    QLineEdit* launcher_ = nullptr;
    std::vector<QPushButton*> browseButtons_;
    FolderPicker folderPicker_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace zendrik
