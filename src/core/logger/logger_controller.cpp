#include "core/logger/logger_controller.h"

#include "platform/files.h"

namespace zz {
namespace {

/// Owned by the loggers, so that the file is closed as soon as another printer is installed.
std::weak_ptr<LoggerController> instance;

} // namespace

void LoggerController::preInit() {
    Logger::install(std::make_shared<ConsolePrinter>(), LoggerLevel::all);
    logReplacedLinks();
}

void LoggerController::logReplacedLinks() {
    platform::onReplacedLink([](const QString& path) { Logger::app().warning(replacedLinkWarning(path)); });
}

QString LoggerController::replacedLinkWarning(const QString& path) {
    return "Replaced a link that stood in the place of the file " + path;
}

void LoggerController::init(const QString& logPath) {
    const auto controller = std::make_shared<LoggerController>(logPath);
    instance = controller;
    Logger::install(controller, LoggerLevel::all);
}

void LoggerController::postInit() {
    const auto controller = instance.lock();
    if (!controller)
        throw Error("LoggerController.init has not run");
    Logger::install(controller, LoggerLevel::info);
}

void LoggerController::onLog(const LogRecord& record) {
    console_.onLog(record);
    file_.onLog(record);
}

} // namespace zz
