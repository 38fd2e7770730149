object frmAnalogOut: TfrmAnalogOut
  Left = 300
  Top = 160
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Analog Output'
  ClientHeight = 451
  ClientWidth = 197
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object pnGround: TPanel
    Left = 0
    Top = 0
    Width = 197
    Height = 401
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    TabOrder = 0
    object ScrollBox: TScrollBox
      Left = 2
      Top = 2
      Width = 193
      Height = 397
      HorzScrollBar.Increment = 193
      VertScrollBar.Visible = False
      BorderStyle = bsNone
      Align = alClient
      TabOrder = 0
      object pnHeader: TPanel
        Left = 0
        Top = 0
        Width = 193
        Height = 19
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lbLabel: TExtLabel
          Left = 6
          Top = 3
          Width = 80
          Height = 14
          Caption = 'Karte #1'
          CaptionEnglish = 'Card #1'
          CaptionGerman = 'Karte #1'
        end
      end
      object pnPlaybackSel: TPanel
        Left = 0
        Top = 19
        Width = 193
        Height = 156
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 1
        object pnRouteParent: TPanel
          Left = 2
          Top = 0
          Width = 189
          Height = 96
          BevelOuter = bvNone
          TabOrder = 0
          object lbPlayback: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            Caption = ' Wiedergabe:'
            CaptionEnglish = ' Playback:'
            CaptionGerman = ' Wiedergabe:'
          end
          object btnProgram: TExtRadioButton
            Tag = 0
            Left = 10
            Top = 18
            Width = 170
            Height = 15
            Caption = ' Anwender&programm'
            Checked = True
            TabOrder = 0
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Application &Program'
            CaptionGerman = ' Anwender&programm'
          end
          object btnDigOut: TExtRadioButton
            Tag = 1
            Left = 10
            Top = 33
            Width = 170
            Height = 15
            Caption = ' Di&gital Output'
            TabOrder = 1
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Di&gital Output'
            CaptionGerman = ' Di&gital Output'
          end
          object btnAnaInp: TExtRadioButton
            Tag = 2
            Left = 10
            Top = 48
            Width = 170
            Height = 15
            Caption = ' &Analog Input'
            TabOrder = 2
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' &Analog Input'
            CaptionGerman = ' &Analog Input'
          end
          object btnDigInp: TExtRadioButton
            Tag = 3
            Left = 10
            Top = 63
            Width = 170
            Height = 15
            Caption = ' Digital &Input'
            TabOrder = 3
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' Digital &Input'
            CaptionGerman = ' Digital &Input'
          end
          object btnAdatInp: TExtRadioButton
            Tag = 4
            Left = 10
            Top = 78
            Width = 170
            Height = 15
            Caption = ' A&dat Input'
            TabOrder = 4
            OnClick = btnRouteClick
            OnExit = btnRouteExit
            CaptionEnglish = ' A&dat Input'
            CaptionGerman = ' A&dat Input'
          end
        end
        object ExtGroupBox1: TExtGroupBox
          Left = 4
          Top = 97
          Width = 185
          Height = 52
          TabOrder = 1
          CaptionEnglish = ''
          CaptionGerman = ''
          object ExtLabel1: TExtLabel
            Left = 7
            Top = 15
            Width = 14
            Height = 14
            Caption = 'L:'
            CaptionEnglish = 'L:'
            CaptionGerman = 'L:'
          end
          object ExtLabel2: TExtLabel
            Left = 7
            Top = 32
            Width = 14
            Height = 14
            Caption = 'R:'
            CaptionEnglish = 'R:'
            CaptionGerman = 'R:'
          end
          object SpeedButton1: TExtSpeedButton
            Left = 22
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Down = True
            Caption = '1'
            OnDown = btnAdatChnDown
            CaptionEnglish = '1'
            CaptionGerman = '1'
          end
          object SpeedButton2: TExtSpeedButton
            Tag = 1
            Left = 42
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '2'
            OnDown = btnAdatChnDown
            CaptionEnglish = '2'
            CaptionGerman = '2'
          end
          object SpeedButton3: TExtSpeedButton
            Tag = 2
            Left = 62
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '3'
            OnDown = btnAdatChnDown
            CaptionEnglish = '3'
            CaptionGerman = '3'
          end
          object SpeedButton4: TExtSpeedButton
            Tag = 3
            Left = 82
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '4'
            OnDown = btnAdatChnDown
            CaptionEnglish = '4'
            CaptionGerman = '4'
          end
          object SpeedButton5: TExtSpeedButton
            Tag = 4
            Left = 102
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '5'
            OnDown = btnAdatChnDown
            CaptionEnglish = '5'
            CaptionGerman = '5'
          end
          object SpeedButton6: TExtSpeedButton
            Tag = 5
            Left = 122
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '6'
            OnDown = btnAdatChnDown
            CaptionEnglish = '6'
            CaptionGerman = '6'
          end
          object SpeedButton7: TExtSpeedButton
            Tag = 6
            Left = 142
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '7'
            OnDown = btnAdatChnDown
            CaptionEnglish = '7'
            CaptionGerman = '7'
          end
          object SpeedButton8: TExtSpeedButton
            Tag = 7
            Left = 162
            Top = 13
            Width = 20
            Height = 17
            GroupIndex = 1
            Caption = '8'
            OnDown = btnAdatChnDown
            CaptionEnglish = '8'
            CaptionGerman = '8'
          end
          object SpeedButton9: TExtSpeedButton
            Tag = 65536
            Left = 22
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '1'
            OnDown = btnAdatChnDown
            CaptionEnglish = '1'
            CaptionGerman = '1'
          end
          object SpeedButton10: TExtSpeedButton
            Tag = 65537
            Left = 42
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Down = True
            Caption = '2'
            OnDown = btnAdatChnDown
            CaptionEnglish = '2'
            CaptionGerman = '2'
          end
          object SpeedButton11: TExtSpeedButton
            Tag = 65538
            Left = 62
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '3'
            OnDown = btnAdatChnDown
            CaptionEnglish = '3'
            CaptionGerman = '3'
          end
          object SpeedButton12: TExtSpeedButton
            Tag = 65539
            Left = 82
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '4'
            OnDown = btnAdatChnDown
            CaptionEnglish = '4'
            CaptionGerman = '4'
          end
          object SpeedButton13: TExtSpeedButton
            Tag = 65540
            Left = 102
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '5'
            OnDown = btnAdatChnDown
            CaptionEnglish = '5'
            CaptionGerman = '5'
          end
          object SpeedButton14: TExtSpeedButton
            Tag = 65541
            Left = 122
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '6'
            OnDown = btnAdatChnDown
            CaptionEnglish = '6'
            CaptionGerman = '6'
          end
          object SpeedButton15: TExtSpeedButton
            Tag = 65542
            Left = 142
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '7'
            OnDown = btnAdatChnDown
            CaptionEnglish = '7'
            CaptionGerman = '7'
          end
          object SpeedButton16: TExtSpeedButton
            Tag = 65543
            Left = 162
            Top = 30
            Width = 20
            Height = 17
            GroupIndex = 2
            Caption = '8'
            OnDown = btnAdatChnDown
            CaptionEnglish = '8'
            CaptionGerman = '8'
          end
        end
        object bvLine: TBevel
          Left = 4
          Top = 152
          Width = 185
          Height = 2
          Shape = bsTopLine
        end
      end
      object pnLevel: TPanel
        Left = 8
        Top = 180
        Width = 181
        Height = 211
        BevelOuter = bvNone
        TabOrder = 2
        object pnMeters: TPanel
          Left = 0
          Top = 0
          Width = 85
          Height = 203
          BevelOuter = bvNone
          TabOrder = 0
          object pnMeter12: TPanel
            Left = 0
            Top = 0
            Width = 53
            Height = 185
            BevelOuter = bvLowered
            Color = clSilver
            TabOrder = 0
            object Meter1: TLevelMeter
              Tag = 0
              Left = 6
              Top = 6
              Width = 18
              Height = 163
              LumiHeight = 5
              NumLumisRed = 1
              NumLumisOrange = 12
              TimerEnable = False
              TimerInterval = 40
              LevelMaxHold = 3000
            end
            object Meter2: TLevelMeter
              Tag = 1
              Left = 28
              Top = 6
              Width = 18
              Height = 163
              LumiHeight = 5
              NumLumisRed = 1
              NumLumisOrange = 12
              TimerEnable = False
              TimerInterval = 40
              LevelMaxHold = 3000
            end
          end
          object lbScale1: TLabel
            Left = 55
            Top = 0
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '0'
          end
          object lbScale2: TLabel
            Left = 55
            Top = 26
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-5'
          end
          object lbScale3: TLabel
            Left = 55
            Top = 53
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-10'
          end
          object lbScale4: TLabel
            Left = 55
            Top = 99
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-20'
          end
          object lbScale5: TLabel
            Left = 55
            Top = 133
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-30'
          end
          object lbScale6: TLabel
            Left = 55
            Top = 149
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-40'
          end
          object lbScale7: TLabel
            Left = 55
            Top = 162
            Width = 28
            Height = 14
            AutoSize = False
            Caption = '-60'
          end
          object lbScale8: TLabel
            Left = 55
            Top = 174
            Width = 28
            Height = 14
            AutoSize = False
            Caption = 'dB'
          end
          object lbLeft: TLabel
            Left = 6
            Top = 187
            Width = 18
            Height = 14
            Alignment = taCenter
            AutoSize = False
            Caption = 'L'
          end
          object lbRight: TLabel
            Left = 28
            Top = 187
            Width = 18
            Height = 14
            Alignment = taCenter
            AutoSize = False
            Caption = 'R'
          end
        end
        object pnSlider12: TPanel
          Left = 92
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 1
          object Slider0: TSlider
            Left = 15
            Top = 10
            Width = 4
            Height = 121
            Min = 0
            Max = 255
            Position = 0
            BtnHeight = 26
            BtnWidth = 18
            MoveRestriction = 6
            Number = 0
            LinkCheck = chkLink12
            OnChange = SliderChange
          end
          object Slider1: TSlider
            Left = 35
            Top = 10
            Width = 4
            Height = 121
            Min = 0
            Max = 255
            Position = 0
            BtnHeight = 26
            BtnWidth = 18
            MoveRestriction = 6
            Number = 1
            LinkCheck = chkLink12
            OnChange = SliderChange
          end
          object btnMuteOut1: TSpeedButton
            Left = 8
            Top = 141
            Width = 18
            Height = 17
            AllowAllUp = True
            GroupIndex = 1
            Caption = 'M'
            OnClick = btnMuteClick
          end
          object btnMuteOut2: TSpeedButton
            Tag = 1
            Left = 28
            Top = 141
            Width = 18
            Height = 17
            AllowAllUp = True
            GroupIndex = 2
            Caption = 'M'
            OnClick = btnMuteClick
          end
          object lbCornerLeft: TLabel
            Left = 14
            Top = 158
            Width = 10
            Height = 20
            AutoSize = False
            Caption = #9123
            Font.Charset = DEFAULT_CHARSET
            Font.Color = clWindowText
            Font.Height = -15
            Font.Name = 'DejaVu Sans'
            Font.Style = []
            ParentFont = False
            Transparent = True
          end
          object lbCornerRight: TLabel
            Left = 30
            Top = 158
            Width = 10
            Height = 20
            AutoSize = False
            Caption = #9126
            Font.Charset = DEFAULT_CHARSET
            Font.Color = clWindowText
            Font.Height = -15
            Font.Name = 'DejaVu Sans'
            Font.Style = []
            ParentFont = False
            Transparent = True
          end
          object chkLink12: TCheckBox
            Tag = -1
            Left = 21
            Top = 163
            Width = 13
            Height = 13
            Checked = True
            State = cbChecked
            TabOrder = 2
            OnClick = chkLinkClick
          end
        end
        object lbFaderScale1: TLabel
          Left = 148
          Top = 9
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbFaderScale2: TLabel
          Left = 148
          Top = 27
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbFaderScale3: TLabel
          Left = 148
          Top = 45
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbFaderScale4: TLabel
          Left = 148
          Top = 70
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbFaderScale5: TLabel
          Left = 148
          Top = 82
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbFaderScale6: TLabel
          Left = 148
          Top = 94
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbFaderScale7: TLabel
          Left = 148
          Top = 106
          Width = 30
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbFaderScale8: TLabel
          Left = 148
          Top = 118
          Width = 30
          Height = 14
          AutoSize = False
          Caption = #8734
        end
        object lbFaderScale9: TLabel
          Left = 148
          Top = 132
          Width = 30
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
      end
    end
  end
  object pnChecks: TPanel
    Tag = -1
    Left = 0
    Top = 401
    Width = 197
    Height = 50
    Align = alClient
    TabOrder = 1
    object chkPlaybackSel: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 6
      Width = 170
      Height = 17
      Caption = ' &Wiedergabeauswahl'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkPlaybackSelClick
      CaptionEnglish = ' Playback &Select'
      CaptionGerman = ' &Wiedergabeauswahl'
    end
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 25
      Width = 170
      Height = 17
      Caption = ' Peak &Meter/Fader'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = chkPeakMeterClick
      CaptionEnglish = ' &Peak &Meter/Fader'
      CaptionGerman = ' Peak &Meter/Fader'
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 60
    Visible = False
    TabOrder = 2
    object lbPlay: TLabel
      Left = 4
      Top = 4
      Width = 60
      Height = 14
      AutoSize = False
      Caption = ''
    end
    object chkRateFollows: TCheckBox
      Left = 4
      Top = 20
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 0
    end
    object ExtCheckBox2: TExtCheckBox
      Left = 4
      Top = 38
      Width = 100
      Height = 17
      Caption = ''
      TabOrder = 1
      CaptionEnglish = ''
      CaptionGerman = ''
    end
  end
  object SecTimer: TTimer
    Enabled = False
    OnTimer = SecTimerTimer
  end
end
