#pragma once
// FactoryLinkItem: the factory link in the window. The item "Связь с фабрикой…" of the menu
// "Качество", the link's state in a status bar panel of its own (shown only while the link is on),
// the heartbeat, and each cycle's start, record and answer and the oven's state handed to the publisher.
#include <memory>

#include "gui/cycle_observer/cycle_observer.h"

class QAction;
class QTimer;
class FactoryPublisher;
struct FactorySettings;

class FactoryLinkItem : public CycleObserver {
  Q_OBJECT
 public:
  explicit FactoryLinkItem(const WindowParts& context);
  ~FactoryLinkItem() override;

  void CycleStarted(const std::string& reportName) override;
  void ReadingSwitched(bool on) override;
  void ControllerAnswering(bool answering) override;
  void ProgramEnding() override;
  void CycleEnded(const std::filesystem::path& reportPath, const CycleRecord& record) override;
  void CycleAnswered(const std::string& reportPath, bool kept) override;

  QAction* FactoryItem = nullptr;
  QLabel* FactoryPanel = nullptr;  // the factory link's state; shown while the link is on

 private:
  void FactoryItemClick();
  void ApplyFactorySettings(const FactorySettings& settings);
  void RefreshFactoryPanel();

  std::unique_ptr<FactoryPublisher> factory_;
  QTimer* heartbeatTimer_ = nullptr;
};
