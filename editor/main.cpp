#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Editor");
    QLabel placeholder("Editor");
    placeholder.show();
    return app.exec();
}
