"""The scene files beyond the first stage, in the inventory's notation (see manifest.py).
Lengths are in frames at 60 per second; `cb` marks what the code waits for."""

from manifest import Anim, Scene, WHOLE

TARGETS = "Target1..4:N{centerCandy:S, lbl_count:T, mark_done:S, mark_fail:S}"
COMMON = ("title:T, btn_close:B, bubble_pos:N, label_ads:N{label_ad:T}, "
          "not_enough:N{label:T}")


# The collection book: the animal page's entries hold a 1-, 2- and 3-row panel and a short
# one; the other pages' entries hold one slot per level of their chain.
SLOT = "N{img:S, lbl:T, quest:S, btn:B}"
ANIMAL_PANEL = "a1..7:S, picframe:N{img_animal:S, img_tip:S}, 1..10:" + SLOT
ARCHIVE_PAGE_SLOTS = {
    2: (6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12),  # buildings: to each chain's castle level
    3: (5,) * 11,                                 # food: four trees and the food
    4: (7, 7, 5),                                 # treasures: diamonds, gold, magic balls
    5: (3,) * 11,                                 # resources
}


def _archive_page(page, slots):
    return "%d:SV{%s}" % (page, ", ".join(
        "%d:N{title:T, 1..%d:%s}" % (n + 1, k, SLOT) for n, k in enumerate(slots)))


ARCHIVE = ", ".join(
    ["root:N{btn_close:B, title:T}", "archivebtns:N{1..5:N{btn:B, sel:S, tip:S}}",
     "1:SV{1..11:N{1..3:N{%s}, 4:N{picframe:N{img_animal:S, lbl:T}, locked:N{lblstate:T}}}}"
     % ANIMAL_PANEL]
    + [_archive_page(p, s) for p, s in sorted(ARCHIVE_PAGE_SLOTS.items())])


def once(name, frames=30, cb=False):
    return Anim(name, frames, cb=cb)


def loop(name, frames=60):
    return Anim(name, frames, loop=True)


PIECE = [once("spawn", 20), loop("normal", 60)]


def dialog(file, tree, anims=(), need="E", stage=4):
    return Scene(file, tree, anims=anims, need=need, stage=stage)


def merge(file, tree, anims=(), need="E", stage=3):
    return Scene("merge/scene/" + file, tree, anims=anims, need=need, stage=stage)


def effect(file, tree="", anims=(), need="O", stage=4):
    return Scene("effect/" + file, tree, anims=anims, need=need, stage=stage)


SCENES = [
    # dialog/
    dialog("dialog/BoosterNode.csb", "btn:B{selected:S}", [loop("show", 40), loop("unshow", 40)],
           need="O"),
    dialog("dialog/TutorialHand.csb", "",
           [loop(n, 60) for n in ("up", "right", "left", "down", "click")], need="O"),
    dialog("dialog/tutorial_line.csb", "root:N{straight:S, up:S, down:S}", [Anim(WHOLE, 60, loop=True)],
           need="O"),
    dialog("dialog/tutorial_line_v.csb", "root:N{straight:S, up:S, down:S}",
           [Anim(WHOLE, 60, loop=True)], need="O"),
    dialog("dialog/OpenLevelDlg.csb",
           "lbl_hard:T, btn_close:B, lbl_level:T, lbl_booster:T, TargetNodeBox:N{%s}, "
           "btn_play:B{Text_3:T}, item1..3:N{button:B, icon:S, num_bg:S, txt_count:T, "
           "num_plus:S, selected:S}" % TARGETS),
    dialog("dialog/OpenLevelDlg2.csb",
           "lbl_hard:T, btn_close:B, lbl_level:T, lbl_booster:T, TargetNodeBox:N{%s}, "
           "btn_play:B{Text_3:T}, item1..3:N{button:B, icon:S, num_bg:S, txt_count:T, "
           "num_plus:S, selected:S}, bundle1..6:N, lbl_streak:T" % TARGETS),
    dialog("dialog/GameWinDlg2.csb",
           "Node_1:SK(mascot), lbl_level:T, Text_3:T, lbl_score:T, lbl_bonus:T, "
           "1..7:N{item:S, label:T, btn:B, quest:S}, _animalNode:N, flag1_1:S, flag2_2:S, "
           "plants1:S, plants2:S, Image_2:S, img_coin:S"),
    dialog("dialog/OutOfMoveDlg.csb",
           "Node_1:SK(mascot), Text_4:T, btn_close:B, btn_playon_move:B{Text_3:T}, "
           "btn_continue:B{label:T}, lbl_totalGold:T"),
    dialog("dialog/GameLoseDlg.csb",
           "Node_1:SK(mascot), btn_close:B, lbl_level:T, btnReplay:B{label:T}, "
           "TargetNodeBox:N{%s}" % TARGETS),
    dialog("dialog/BoosterBuyDlg.csb",
           "Text_10:T, btn_close:B, btn_buy:B, lbl_price:T, lbl_totalGold:T, pic_explain:S, "
           "lbl_explain:T"),
    dialog("dialog/BoosterExplainDlg.csb", "eSprite:S, eLabel:T"),
    dialog("dialog/StreakEndDlg.csb",
           "Node_1:SK(mascot), lbl_title:T, lbl_text:T, lbl_current:T, btn_return:B{label:T}, "
           "lbl_streak:T, btn_close:B"),

    # merge/scene/
    merge("GameScene.csb",
          "TopBar:N{crown:N{lbl_cnt:T, pro_bar:LB}, power:N{lbl_cnt:T, img_tip:S, "
          "lbl_upgrade_time:T, btn:B}, gold:N{lbl_cnt:T, img_tip:S, btn:B}, "
          "diamond:N{lbl_cnt:T, img_tip:S, btn:B}}, "
          "LeftBar:N{1..3:N{img:S, lbl_cnt:T, btn:B}}, "
          "RightBar:N{btn_setting:B, btn_magic:B{btn_add:B, text:T}, btn_signin:B{img_tip:S}, "
          "btn_luckdraw:B{img_tip:S}}, "
          "BottomBar:N{1|2|4|5:N{btn:B, tip:S, title:T, lock:S}, 3:N{btn:B, tip:S, title:T}}, "
          "item_hint:N{label1:T, img:S, label2:T, img2:S}, not_enough_magic:N{label:T}, "
          "btn_play:B{index:T}", stage=2),
    merge("StoryLayer.csb", "text:T, btn_click:B, snode:N",
          [once("1", 60, True), loop("1_loop"), once("2", 60, True), loop("2_loop"),
           once("3", 60, True), loop("3_loop"), once("end", 40, True)], stage=2),
    merge("HelpDlg1.csb", "line1..4:T", stage=2),
    merge("HelpDlg2.csb", "body:N{label:T, btn:B{label:T}}", stage=2),
    merge("HelpDlg3.csb", "label1:T, label2:T", stage=2),
    merge("HelpDlg4.csb", "body:N{label1:T, label2:T, btn:B{label:T}}", stage=2),
    merge("DialogLeftDlg.csb", "img_animal:S, name:T, saying:T, btn_click:B", stage=2),
    merge("DialogRightDlg.csb", "img_animal:S, name:T, saying:T, btn_click:B", stage=2),
    merge("ShopDlg.csb",
          COMMON + ", shopbuttons:N{1..5:N{btn:B, sel:S, tip:S, label:T}}, "
          "1:SV{1:N{btn:B, icon:S, label:T}, 2:N{btn:B, icon:S, label:T, time:N{lbl_time:T}}, "
          "3..4:N{btn:B, icon:S, label:T}}, 2:SV, "
          "3:SV{1:N{btn:B{count:T}, icon:S, label:T}, 2:N{btn:B, icon:S, label:T, "
          "time:N{lbl_time:T}}, 3:N{btn:B, icon:S, label:T}}, "
          "4:SV{1..6:N{btn:B, icon:S, label:T}}, 5:SV"),
    merge("shopItem1.csb", "btn:B{lbl:T}, btn1:B{lbl:T}, icon:S"),
    merge("shopItem.csb", "btn:B{lbl:T}, btn1:B{lbl:T}, icon:S"),
    merge("LotteryDlg.csb",
          "label_ads:N{label_ad:T}, btn_close:B, bubble_pos:N, footer:N{lbl_time:T}, "
          "btn_free:B{lbl:T}, btn_claim:B{lbl:T}, btn_diamond:B{lbl:T}, "
          "1..8:N{img:S, img_lucky:S, img_luckdraw:S}"),
    merge("SettingsDlg.csb",
          "btn_close:B, title:T, btn_music:B{enable:N{Text_1:T}, disable:N{Text_1:T}}, "
          "btn_sound:B{enable:N{Text_1:T}, disable:N{Text_1:T}}, btn:B{label:T}, btn_google:B"),
    merge("LanguageDlg.csb", "btn_close:B, 1..7:CB{label:T}"),
    merge("TaskDlg.csb",
          "title:T, btn_close:B, 1..3:N{lbl_title:T, lbl_rate:T, btn:B{label:T}, img_target:S, "
          "img1:S, img2:S, lbl1:T, lbl2:T}"),
    merge("ExtramagicWandDlg.csb",
          "title:T, label_ads:N{label_ad:T}, btn_close:B, label:T, lbl_cn:T, lbl_content1:T, "
          "btn_claim:B{lbl_claim:T}, btn_diamond:B, not_enough:N{label:T}"),
    merge("DailyDlg.csb",
          "title:T, bubble_pos:N, btn_close:B, progress_node:N{lbl_percent:T, probar:LB, "
          "1..5:B{luck:S}}, bottom_bar:N{lbl_title:T, lbl_cnt:T, 1..3:T, 4..6:B}, "
          "scroll:SV{1..11:N{lbl_title:T, lbl_rate:T, lbl_completed:T, btn_find:B{label:T}, "
          "btn_claim:B{label:T}, img_gold:S, img_act:S}}"),
    merge("RewardDlg.csb",
          "title:T, btn_close:B, scroll:SV{1..6:N{lbl_title:T, img_diamond:S, "
          "lbl_diamond_cnt:T, lbl_percent:T, probar:LB, btn:B{label:T}}}"),
    merge("SignInDlg.csb",
          "title:T, bubble_pos:N, btn_close:B, scroll:SV{1..15:N{lbl0:T, btn:B{label:T}, "
          "img1..3:S}}"),
    merge("ArchiveDlg.csb", ARCHIVE),
    merge("FeedingDlg.csb",
          "title:T, btn_close:B, animal_state:N{1..11:N{btn:B, state_tip:S, clock:S, "
          "img_done:S, img_animal:S, img_lock:S}}, fruit:N{1..11:N{img_animal:S, label:T}}, "
          "img_animal:S, getted_fruit:N{1..3:N{img_animal:S, label:T}}, clock:N{label:T}, "
          "full:T, reward:N{title:T, img1:S, img2:S, lbl_cnt1:T, lbl_cnt2:T, "
          "btn_feed:B{label:T}, btn_free:B{label:T}, btn_claim:B{label:T}, "
          "btn_diamond:B{label:T}}", stage=2),
    merge("BuyFoodDlg.csb",
          "label_ads:N{label_ad:T}, btn_close:B, title:T, 1:N{0:N{icon:S, lbl_cn:T}}, "
          "2:N{0..1:N{icon:S, lbl_cn:T}}, 3:N{0..2:N{icon:S, lbl_cn:T}}, "
          "btn_diamond:B{lbl_cnt:T}, btn_claim:B{lbl_claim:T}", stage=2),
    merge("SpeedAndFinishTimeDlg1.csb",
          "title:T, btn_close:B, dlg_time2:N{lbl_time:T, lbl_content:T, btn:B{label:T}}"),
    merge("SpeedAndFinishTimeDlg.csb",
          "title:T, label_ads:N{label_ad:T}, btn_close:B, dlg_time2:N{lbl_time:T, "
          "lbl_content:T, btn_stop:B{label:T}, btn_diam:B{label:T}, btn_finish:B{label:T}, "
          "btn_free:B{label:T}}"),
    merge("CleanAlarmDlg.csb", "title:T, btn_close:B, 1..3:S, node:N{2:S}"),
    merge("CastleUpgrade.csb",
          "title:T, btn_close:B, lbl_percent:T, star1..3:S, slider:SL, lbl_progress:T, "
          "img_source:S, target:S, res1..3:N{img:S, lbl_cnt:T}, text1:T, text2:T, "
          "timer_bg:N{lbl_time:T}, btn_diam:B{label:T}"),
    merge("StarUpDlg.csb",
          "title:T, continue:T, btn_click:B, 1..2:N{target:S, star1..3:S, "
          "res1..3:N{img:S, lbl_cnt:T}, lbl_percent:T}"),
    merge("CastleCompletedDlg.csb",
          "p2..4:P, body:N{lbl_title:T, lbl_content:T, target:S, rewards_3:N{lbl_cnt1..3:T, "
          "reward1..3:S}}, lbl_click:T, btn_click:B", [Anim(WHOLE, 60)]),
    merge("TaskCompletedDlg.csb",
          "body:N{lbl_title:T, lbl_content:T, img_target:S, lbl_count:T, rewards_1:N, "
          "rewards_2:N{reward1:S, reward2:S, lbl_cnt1:T, lbl_cnt2:T}, rewards_3:N}, "
          "lbl_click:T, btn_click:B", [Anim(WHOLE, 60)], stage=2),
    merge("NewTaskAlarmDlg.csb", "body:N{lbl_title:T, img_target:S, lbl_count:T, lbl_content:T}",
          [once("show", 40)], stage=2),
    merge("LevelUpDlg.csb",
          "body:N{lbl_title:T, lbl_content:T, target:S, lbl_count:T, "
          "rewards_1:N{reward1:S, lbl_cnt1:T}, rewards_2:N{reward1..2:S, lbl_cnt1..2:T}, "
          "rewards_3:N{reward1..3:S, lbl_cnt1..3:T}}, lbl_click:T, btn_click:B",
          [Anim(WHOLE, 60)]),
    merge("AnimalUnlockDlg.csb", "title:T, btn_close:B, animal:S, source:S", stage=2),
    merge("AnimalCompletedDlg.csb",
          "body:N{lbl_title:T, lbl_content:T, img_target:S, rewards_3:N{reward1..3:S, "
          "lbl_cnt1..3:T}}, lbl_click:T, btn_click:B", [Anim(WHOLE, 60)]),
    merge("MagicIslandDlg.csb", "title:T, btn_close:B, text:T, diamond:T, btn_unlock:B{label:T}"),
    merge("ExtraRewardsDlg.csb",
          "title:T, label:T, bubble_pos:N, btn_close:B, 1..3:N{icon:S, count:T, label:T, "
          "btn:B{label:T}}"),
    merge("ExtraOfferDlg.csb",
          "title:T, label:T, time:T, label_ads:N{label_ad:T}, btn_close:B, icon:S, mark:S, "
          "btn_diam:B{label:T}, btn_ad:B{label:T}"),

    # merge/items/, merge/additive/, merge/effects/
] + [Scene("merge/items/animal%d.csb" % i, need="O", stage=2) for i in range(1, 12)] + [
    Scene("merge/items/cage.csb", "", [once("spawn", 20), loop("normal"), once("open", 40)],
          need="O", stage=2),
] + [Scene("merge/items/castle%d.csb" % i, "stars:N{star1..3:S}, particle1:P, particle2:P",
           [once("spawn", 20), loop("normal")], stage=2) for i in range(1, 12)] + [
    Scene("merge/items/magicball%d.csb" % i, "", [once("spawn", 20), loop("normal")], need="O",
          stage=2) for i in range(1, 6)] + [
    Scene("merge/items/bubble.csb", "box:S, 1..4:S", stage=2),
    Scene("merge/items/glass.csb", "", [once("spawn", 20), loop("normal")], need="O", stage=2),
    Scene("merge/items/dandelion.csb", need="O", stage=2),
    Scene("merge/items/dandelion2.csb", need="O", stage=2),
    Scene("merge/items/witch_ui.csb", "frame:S, bar:LB, level:T, progress:T, tip:N{label:T}",
          stage=2),
    Scene("merge/additive/item_collecting.csb",
          "time:T, btn_diam:B{label:T, icon:S, free:T}, btn_ad:B, btn_dlg:B", stage=2),
    Scene("merge/additive/tree_collect_time.csb",
          "box:N{bar:LB, gap:S, time:T, btn:B{label:T}}", stage=2),
    Scene("merge/additive/resource_collect_time.csb",
          "box:N{bar:LB, gap:S, btn:B{label:T}, time:T}", stage=2),
    Scene("merge/additive/resource_collect.csb", "box:N{bar:LB, gap:S, btn:B{label:T}}",
          stage=2),
    Scene("merge/additive/tree_remove.csb", "box:N{time:T, btn:B{count:T, label:T}}", stage=2),
    Scene("merge/additive/house_build.csb", "box:N{time:T, btn:B{label:T}}", stage=2),
    Scene("merge/additive/item_step_bar.csb", "bar:LB, gap:S", stage=2),
    Scene("merge/additive/item_result_tip.csb", "btn:B{icon:S}", [loop("hint", 60)], stage=2),
    Scene("merge/additive/item_status_tip.csb", "btn:B{icon:S, clock:S}", [loop("hint", 60)],
          stage=2),
    Scene("merge/additive/location_mark.csb", "icon:S", stage=2),
    Scene("merge/effects/arrow.csb", "", [Anim(WHOLE, 40, loop=True)], need="O", stage=2),
    Scene("merge/effects/sprinkle.csb", "", [Anim(WHOLE, 30)], need="O", stage=2),
    Scene("merge/effects/newGenerate1.csb", "", [Anim(WHOLE, 30)], need="O", stage=2),
    Scene("merge/effects/unlockanimal.csb", "", [Anim(WHOLE, 40)], need="O", stage=2),
    Scene("merge/effects/updateResource.csb", "", [once("start", 30, True), loop("loop", 60)],
          stage=2),
    Scene("merge/effects/castle_prompt.csb", "", [Anim(WHOLE, 60, loop=True)], need="O",
          stage=2),
]

# effect/: match pieces and effects
_colours = range(6)
SCENES += [effect("normal_%d.csb" % c, "", PIECE + [loop("reflect", 90)]) for c in _colours]
SCENES += [effect("%s_%d.csb" % (k, c), "", PIECE) for k in ("hori", "vert") for c in _colours]
SCENES += [effect("timeBomb_%d.csb" % c, "lbl:T", PIECE) for c in _colours]
SCENES += [effect("seed_%d.csb" % c, "", PIECE + [once("to1"), once("to2"), loop("idle2")])
           for c in _colours]
SCENES += [
    effect("bomb_new.csb", "candy:S", PIECE),
    effect("plane.csb", "body:N{body:S}", PIECE),
    effect("rainbow.csb", "", PIECE),
    effect("padlock.csb", "lock:S", PIECE + [once("explode")]),
    effect("drop1.csb", "", PIECE + [once("toggle")]),
    effect("drop2.csb", "", PIECE + [once("toggle")]),
    effect("fireplace.csb", "", PIECE + [loop("fire"), once("toggle")]),
    effect("keybag.csb", "", PIECE + [once("explode")]),
    effect("crown.csb", "", PIECE + [once("show"), once("hide"), once("explode")]),
    effect("crystal.csb", "", PIECE + [once("show"), once("hide")]),
    effect("lamp.csb", "", PIECE + [loop("turn_on")]),
    effect("button.csb", "part1..4:S",
           PIECE + [once("off%d" % i) for i in range(1, 5)] + [once("explode")]),
    effect("mousebox.csb", "layer1..4:S, mouse_body:S",
           PIECE + [once("enter1"), once("enter2")] + [once("off%d" % i) for i in range(5)]),
    effect("mouse.csb", "", PIECE + [once("move_" + d) for d in ("top", "left", "bottom", "right")]),
    effect("telephone.csb", "", PIECE + [once("activate"), loop("active"), once("deactivate"),
                                         once("explode")]),
    effect("pencilbox.csb", "1..4:S", PIECE + [once("hit")]),
    effect("watch.csb", "root:N{top0..2:S, yellow1..4:S, green1..4:S}",
           PIECE + [loop("st%d" % i) for i in range(4)] +
           [once("to%d" % i, 30, True) for i in range(4)]),
    effect("fan.csb", "pivot:N{h2:S}", PIECE),
    effect("harp.csb", "", PIECE + [loop("play%d" % i) for i in range(1, 4)]),
    effect("note.csb", "", PIECE),
    effect("fish.csb", "", PIECE + [once("to1"), once("to2")]),
    effect("chain.csb", "x:S, y:S", PIECE + [once("explode", 30, True)]),
    effect("vault.csb", "1..6:S", [once("spawn", 20), once("open"), loop("normal")]),
    effect("block_escape-big.csb", "", PIECE),
    effect("bookshelf.csb", "book1..5:S", PIECE),
    effect("umbrella.csb", "empty:N{piece_0..4:S}", PIECE + [once("hit"), once("shake", 30, True)]),
]
SCENES += [effect("puzzle%s_%d.csb" % (size, v),
                  ", ".join("p%d%d:S" % (r, c) for r in range(1, rows + 1)
                            for c in range(1, cols + 1)), PIECE)
           for size, rows, cols in (("2x2", 2, 2), ("2x3", 2, 3), ("3x2", 3, 2), ("3x3", 3, 3))
           for v in range(3)]
SCENES += [effect("fishbox_big.csb", "", PIECE + [once("to1"), once("to2"), once("to3")]),
           effect("fishbox_mid.csb", "", PIECE + [once("to1"), once("to2"), once("to3")])]
SCENES += [effect("ground%d.csb" % i, "", PIECE + [once("explode", 30, True)]) for i in range(1, 5)]
SCENES += [
    effect("drop_out.csb", "", [Anim(WHOLE, 60, loop=True)]),
    effect("convert_special.csb", "", [Anim(WHOLE, 30)]),
    effect("spawn_start_item.csb", "", [once("spawn", 40, True)], need="E"),
    effect("use_booster.csb", "", [Anim(WHOLE, 30)]),
    # Run on the play layer itself: its tracks address only the root.
    effect("board_effect.csb", "", [once("hammer", 40)]),
] + [effect("explode_simple_%d.csb" % c, "", [once("animation0", 24)]) for c in _colours] + [
    effect("timeBomb_bang.csb", "", [Anim(WHOLE, 40, cb=True)], need="E*"),
    effect("explode_bomb_frame.csb", "", [Anim(WHOLE, 30)]),
] + [effect("explode_plane_%d.csb" % c, "plane_flying1:S", [once("plane_flying1", 30, True)],
            need="E*")
     for c in _colours] + [
    effect("explode_bigplane.csb", "body:S, plane1..3:S, plane_flying1..3:S", [Anim(WHOLE, 40)],
           need="E*"),
    effect("explode_by_plane.csb", "", [Anim(WHOLE, 30)]),
    effect("explode_rainbow.csb", "", [Anim(WHOLE, 100, loop=True)]),
] + [effect("explode_rainbow_%d.csb" % c, "", [Anim(WHOLE, 60, loop=True)]) for c in _colours] + [
    effect("explode_rainbow_light_zoo.csb", "", [Anim(WHOLE, 30, loop=True)]),
    effect("explode_rainbow_light_tail_zoo.csb", "", [Anim(WHOLE, 30, loop=True)]),
    # Both end (removing themselves) after the 2.6 s wait that runs on them.
    effect("explode_bigrainbow_zoo.csb", "Particle_2:P", [Anim(WHOLE, 168)]),
    effect("explode_bigseed_zoo.csb", "Node_1:N, Particle_2:P", [Anim(WHOLE, 168)]),
    effect("chain_link_h.csb", "", [once("hit"), once("explode")]),
    effect("chain_link_v.csb", "", [once("hit"), once("explode")]),
    effect("explode_bookshelf.csb", "", [Anim(WHOLE, 40)]),
    effect("explode_mouse.csb", "", [Anim(WHOLE, 40)]),
    # Outlasts the 2.625 s wait on it that ends the umbrella's busy time.
    effect("explode_umbrella.csb", "explose_out:S, glow1:S, inner:S", [Anim(WHOLE, 168)]),
    effect("button_line.csb", "", [once("explode1"), once("explode2")]),
    effect("explode_button_1.csb", "", [Anim(WHOLE, 30)]),
    effect("explode_button_2.csb", "", [Anim(WHOLE, 30)]),
    effect("efx_win_celebration.csb", "Node_3:N", [Anim(WHOLE, 90)]),
    effect("five_left.csb", "", [Anim(WHOLE, 90)]),
    effect("efx_score_star_small.csb", "", [Anim(WHOLE, 40)]),
]
