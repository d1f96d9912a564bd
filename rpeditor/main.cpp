#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Lorimen");
    QLabel placeholder("Lorimen");
    placeholder.show();
    return app.exec();
}
