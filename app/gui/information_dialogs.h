// The Route information, Train information and About dialogs.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zendrik {

struct AppContext;

// MainWindow creates this dialog on the stack and runs it with exec(), after checking that a route
// is selected.
class RouteInformationDialog : public QDialog {
  public:
    RouteInformationDialog(const AppContext& context, QWidget* parent);

    QLabel* nameLine() const { return name_; }
    QLabel* trainLine() const { return train_; }
    QPlainTextEdit* description() const { return description_; }

  private:
    // Plain pointers without a destructor in the class: in Qt a parent widget deletes its
    // children.
    QLabel* name_ = nullptr;
    QLabel* train_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
};

class TrainInformationDialog : public QDialog {
  public:
    TrainInformationDialog(const AppContext& context, QWidget* parent);

    QLabel* nameLine() const { return name_; }
    QPlainTextEdit* text() const { return text_; }
    // The reference points into the dialog, so it is valid only while the dialog lives.
    const QPixmap& trainPicture() const { return trainPicture_; }
    const QPixmap& panelPicture() const { return panelPicture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* name_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    // A default-constructed QPixmap is null, so both pictures are null until something is assigned
    // to them.
    QPixmap trainPicture_;
    QPixmap panelPicture_;
};

class AboutDialog : public QDialog {
  public:
    explicit AboutDialog(QWidget* parent);
};

// A read-only multi-line field on a white background, as the information dialogs show text.
QPlainTextEdit* makeInformationField(QWidget* parent);

}  // namespace zendrik
