// The reference for the panel's start-up: a small dialog with one editable combo box, started
// and drawn the way the panel is.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  layout->addWidget(combo);
  return dialog.exec();
}
