// The location number of every step that can fail, shown in the error report
// as "pgm-ctr". They grow in the order the steps run and are spaced by 10 so
// a step can be put between two without renumbering the rest.
#pragma once
#include "fail/error_numbers.hpp"

enum Step : Location {
    // Start-up: the probe of the configuration file.
    stepProbeOpen = 10,
    stepProbeLength = 20,
    stepProbeCloseForLaunch = 30,
    stepProbeCloseForSetup = 40,

    // Setup mode.
    stepAskMainDir = 100,
    stepDefaultMainDir = 110,
    stepAskBoardDir = 120,
    stepDefaultBoardDir = 130,
    stepAskCallerBatch = 140,
    stepConfigCreate = 150,
    stepConfigWriteMainDir = 160,
    stepConfigEndMainDir = 170,
    stepConfigWriteBoardDir = 180,
    stepConfigEndBoardDir = 190,
    stepConfigWriteCallerBatch = 200,
    stepConfigEndCallerBatch = 210,
    stepConfigClose = 220,

    // Launch mode: reading the configuration and the drop file.
    stepConfigOpen = 300,
    stepReadMainDir = 310,
    stepReadBoardDir = 320,
    stepReadCallerBatch = 330,
    stepConfigCloseRead = 340,
    stepDropFileOpen = 350,
    stepDropFileLine1 = 360,
    stepDropFileSpeed = 370,
    stepCheckSpeed = 375,
    stepDropFileLines3To19 = 380,
    stepCheckMinutes = 385,
    stepDropFileClose = 390,

    // Launch mode: the launch script, one step per piece and per line end.
    stepChangeToBoardDir = 400,
    stepSelectBoardDrive = 405,
    stepFormReturnCommand = 410,
    stepScriptCreate = 420,
    stepScriptFirstPiece = 430,  // then 440, 450 ... for the 33 pieces every script has;
                                 // a piece of a line only some scripts have: the one before + 3
    stepScriptClose = 760,  // after the 33 pieces (430-750)

    // The check of an installation (/CHECK), which reads OUTPOST.CFG and
    // door.sys with the launch's own steps and locations.
    stepCheckConfig = 800,
    stepCheckDriveFolder = 805,    // a drive's current folder, asked of DOS wherever the check first needs it
    stepCheckSecondBoard = 810,    // the launch's change, OUTPOST.BAT, the script's lines to "outpost"
    stepCheckReturnCommand = 815,  // the way back's CD line, formed as the launch forms it
    stepCheckWayBack = 820,        // the script's lines after "outpost"
    stepCheckStartBatch = 830,     // the third answer and the batch files it runs
    stepCheckDropFile = 840,
};
