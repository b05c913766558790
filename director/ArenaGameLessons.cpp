// The one-time lessons for new players: each is shown at most once per installation.
#include <algorithm>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "sim/Arena.h"

namespace Quildor::Arena {
namespace {

std::string LessonKey(std::string_view key) {
    return "lesson." + std::string(key);
}

} // namespace

bool ArenaGame::Teach(std::string_view key, std::string_view text, float seconds, bool now) {
    // The stored 1 is written when a lesson is shown, not when it is queued, so the queue is
    // searched too. Without that, TickLessons would queue the same lesson again on each check
    // until its turn came.
    if (platform.Settings.GetInt(LessonKey(key), 0) == 1) return false;
    if (std::any_of(lessons.queue.begin(), lessons.queue.end(),
                    [&](const Lesson& l) { return l.Key == key; }))
        return false;
    Lesson lesson{std::string(key), std::string(text), seconds};
    if (now)
        ShowLesson(lesson);
    else
        lessons.queue.push_back(std::move(lesson));
    return true;
}

void ArenaGame::ShowLesson(const Lesson& lesson) {
    // Marked and saved before the hint goes up, so a lesson cut short is not repeated on the next
    // start.
    platform.Settings.SetInt(LessonKey(lesson.Key), 1);
    SaveSettings();
    hud->Hint(lesson.Text, lesson.Seconds);
    Engine::Log("Quildor lesson: " + lesson.Key);
}

void ArenaGame::TickLessons() {
    const Sim::Match& m = *modes.match;
    if (m.Ended || timing.countdown > 0) return;
    // Setting dragHintAt to -1 makes this fire once, and a play made before the time is up
    // prevents it.
    if (!lessons.playedThisMatch && lessons.dragHintAt >= 0 && Unscaled() >= lessons.dragHintAt) {
        lessons.dragHintAt = -1;
        lessons.dragHintShowing = Teach("drag", "Drag a card onto your side.", 30);
    }
    if (m.Tick % 10 == 0) {
        const int local = modes.local, enemy = 1 - local;
        for (const Sim::Entity& e : m.Entities) {
            if (e.Kind != Sim::EntityKind::Unit || !e.Alive() || e.DeployTicks > 0 || !e.Stats) continue;
            if (e.Owner == local) {
                const Sim::Entity* hall = m.Captain(enemy);
                // Waits for an own unit that targets the enemy hall while Guard finds nothing in
                // its lane.
                if (hall && e.TargetId == hall->Id && !m.Guard(enemy, e.Lane))
                    Teach("captain", "Topple the captain hall to win.");
            } else if (e.Stats->Layer == Sim::Layer::Air && Sim::Arena::OnOwnSide(local, e.Y)) {
                Teach("flyer", "Flyer! Air-badge cards and spells hit it.");
            }
        }
    }
    // One hint at a time, in the order they were queued.
    if (!lessons.queue.empty() && !hud->Hinting()) {
        // Copied before the erase, since a reference to the front would no longer hold this lesson
        // afterwards.
        const Lesson next = lessons.queue.front();
        lessons.queue.erase(lessons.queue.begin());
        ShowLesson(next);
    }
}

} // namespace Quildor::Arena
